# What `cmake --install` puts under the prefix, and the Debian package cpack
# makes of it: the programs in bin/, the NFO in share/qrb42m/ (where the
# installed show looks when the working folder has none), and a menu entry with
# its icon.
install(TARGETS qrb42m xmrender qrb42m-capture RUNTIME DESTINATION bin)
install(FILES resources/qrb42.nfo DESTINATION share/qrb42m)
install(FILES resources/qrb42m.desktop DESTINATION share/applications)
install(FILES ${QRB_ICON} DESTINATION share/icons/hicolor/128x128/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qrb42m)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual demo with its own XM player")
set(CPACK_PACKAGE_DESCRIPTION "Three tracker modules mixed in software under OpenGL 1.1 effects: a
bouncing logo, a bitmap-font scroller, typed credits, an NFO viewer and a hidden
part. Also xmrender (module to WAV) and qrb42m-capture (the show off screen, to
PNG, WAV or MP4 video).")
set(CPACK_PACKAGE_CONTACT "qrb42m crew <crew@qrb42m.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the programs link against are found by dpkg-shlibdeps. Mesa's
# EGL and its drivers are loaded at run time, so no link shows them: the
# off-screen capture needs them said out loud. ffmpeg only serves --video.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg")
include(CPack)
