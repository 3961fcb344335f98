# The desktop: the compiler's own settings; the system's SDL2 libraries (Debian's).
