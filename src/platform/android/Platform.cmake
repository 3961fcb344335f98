# Android (the NDK's toolchain file, from the Android project's own build): SDL2 and its
# libraries are built from their sources beside the game (README.md says how).
