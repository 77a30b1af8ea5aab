# What `cmake --install` puts beside the scrivo program: the desktop entry
# and the program icon in the sizes of the hicolor theme.
set(scrivo_resources ${CMAKE_CURRENT_SOURCE_DIR}/resources)

install(FILES ${scrivo_resources}/scrivo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size 16 32 48 64 128)
    install(FILES ${scrivo_resources}/icons/100-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME scrivo.png)
endforeach()
