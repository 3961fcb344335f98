# The browser (emcmake): wasm threads (the picture workers) and the exceptions the layout loader
# catches, for every target; SDL and its libraries are static ones built by tools/web/toolchain.sh.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
set(SPA_SDL_STATIC ON)
