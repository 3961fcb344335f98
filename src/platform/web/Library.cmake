# The browser's tuning reads SPA_WEB_ADS (PlatformInfo.cpp); the page's files go into the
# executable's link (Site.cmake).
option(SPA_WEB_ADS "Play the simulated advert networks in the browser build (testing only)" OFF)
target_compile_definitions(engine_sdl PRIVATE SPA_WEB_ADS=$<BOOL:${SPA_WEB_ADS}>)
set(SPA_PLATFORM_GAME_CMAKE ${CMAKE_CURRENT_LIST_DIR}/Site.cmake PARENT_SCOPE)
