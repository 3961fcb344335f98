# The browser build of sparkle-spa: sparkle-spa.js, .wasm and .data (the packed assets, the
# game's font among them), put together into the site by tools/web/make_site.py.
set(SPA_WEB_STORE "${CMAKE_CURRENT_LIST_DIR}/site/store.js")
set(SPA_WEB_LIBRARY "${CMAKE_CURRENT_LIST_DIR}/site/library.js")
target_link_options(sparkle-spa PRIVATE
  -pthread
  # The picture workers (8), the capture writer and the simulated adverts' thread: every
  # worker is ready before the game starts, as rasterising joins its workers at once.
  -sPTHREAD_POOL_SIZE=12
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=1GB
  -sSTACK_SIZE=2MB -sDEFAULT_PTHREAD_STACK_SIZE=1MB
  -fexceptions
  -sENVIRONMENT=web,worker
  -sEXIT_RUNTIME=0
  -sMIN_WEBGL_VERSION=1
  # The link at full optimisation (binaryen's passes and the JavaScript's dead code removed;
  # the code itself is compiled at -O3). Debian 12's binaryen needs one bridge for it
  # (tools/web/toolchain.sh, web_binaryen). Measured against -O1 and -O2 (docs/web.md): the
  # pictures are rasterised quicker, the site a little smaller; -Os was slower again.
  -O3
  -lidbfs.js
  "SHELL:--pre-js ${SPA_WEB_STORE}"
  "SHELL:--js-library ${SPA_WEB_LIBRARY}"
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  --use-preload-cache=0
)
set_target_properties(sparkle-spa PROPERTIES SUFFIX ".js" LINK_DEPENDS "${SPA_WEB_STORE};${SPA_WEB_LIBRARY}")
