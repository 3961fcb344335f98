namespace app {
const char* version() { return "0.1"; }
}  // namespace app
