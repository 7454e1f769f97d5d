# The browser build (Emscripten): the show, its resources and the web backend.
# paint, compose and glyph-atlas come from a host build, found in QRB_HOST_TOOLS.
set(QRB_HOST_TOOLS "" CACHE PATH "Folder of the host-built paint, compose and glyph-atlas")
foreach(tool paint compose glyph-atlas)
  if(NOT EXISTS ${QRB_HOST_TOOLS}/${tool})
    message(FATAL_ERROR "The browser build needs the host's ${tool} in QRB_HOST_TOOLS (now '${QRB_HOST_TOOLS}')")
  endif()
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${QRB_HOST_TOOLS}/${tool})
endforeach()

# The music thread is a real thread: every object shares the one memory.
add_compile_options(-pthread)
add_link_options(-pthread)
add_library(Threads::Threads INTERFACE IMPORTED)

include(cmake/embed.cmake)
add_subdirectory(resources)
add_subdirectory(src)
