# Runs at install time (see install.cmake): writes the desktop entry with the Exec line of the
# executable installed under CMAKE_INSTALL_PREFIX, into DESTDIR when one is set.
# In: VM_ENTRY_TEMPLATE, VM_BINDIR, VM_DATADIR.

set(exe "${CMAKE_INSTALL_PREFIX}/${VM_BINDIR}/velmora")
# One Exec argument by the desktop-entry rules (as the login item's Exec line is written): in double
# quotes when it holds a reserved character, with \ " ` $ escaped inside them; % doubled; then the
# string-value escape of \ on top.
if(exe MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exe "${exe}")
  string(REPLACE "\"" "\\\"" exe "${exe}")
  string(REPLACE "`" "\\`" exe "${exe}")
  string(REPLACE "$" "\\$" exe "${exe}")
  set(exe "\"${exe}\"")
endif()
string(REPLACE "%" "%%" exe "${exe}")
string(REPLACE "\\" "\\\\" VM_INSTALL_EXEC "${exe}")

set(entry "${CMAKE_INSTALL_PREFIX}/${VM_DATADIR}/applications/velmora.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${entry}")
configure_file("${VM_ENTRY_TEMPLATE}" "$ENV{DESTDIR}${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
