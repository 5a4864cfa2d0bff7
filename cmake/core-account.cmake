# The account server's origin (src/account/api.cpp): https, no path, no trailing slash.
set(VM_ACCOUNT_ORIGIN "https://velmora.app" CACHE STRING "Origin of the account server")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/account/api.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS VM_ACCOUNT_ORIGIN="${VM_ACCOUNT_ORIGIN}")
