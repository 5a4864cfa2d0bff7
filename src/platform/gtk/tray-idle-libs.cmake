# Tray icon (status notifier) and the X screen-saver extension (idle time, keep-awake).
pkg_check_modules(VM_TRAY_IDLE REQUIRED IMPORTED_TARGET ayatana-appindicator3-0.1 xscrnsaver)
target_link_libraries(vm_gtk PUBLIC PkgConfig::VM_TRAY_IDLE)
