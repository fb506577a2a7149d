# dizevizi_host_headers(TARGET FOLDER): a header-only library of the build
# machine (nlohmann/, CLI/) as the imported target TARGET, for a cross build,
# which sees only the target's root and so finds no package of its own. Only
# that folder is handed over, not the build machine's whole include tree.
# Sets <TARGET>_FOUND-style result HOST_HEADERS_FOUND in the caller.
function(dizevizi_host_headers target folder probe)
  set(HOST_HEADERS_FOUND FALSE PARENT_SCOPE)
  find_path(DIZEVIZI_HOST_${folder} ${folder}/${probe} PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT DIZEVIZI_HOST_${folder})
    return()
  endif()
  set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${host_headers})
  if(NOT EXISTS ${host_headers}/${folder})
    file(CREATE_LINK ${DIZEVIZI_HOST_${folder}}/${folder} ${host_headers}/${folder} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${host_headers})
  set(HOST_HEADERS_FOUND TRUE PARENT_SCOPE)
endfunction()
