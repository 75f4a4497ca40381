# The Windows program as it is handed out: the folder that `cmake --install` fills is the
# portable program (lunzhou.exe with the Qt and MinGW libraries, plugins and Qt's Chinese
# texts beside it) that the zip holds and the setup program installs (scripts/windows).

install(TARGETS lunzhou RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              $<TARGET_FILE:Qt6::Network> DESTINATION .)

# The platform plugins (the offscreen one draws the answer sheet, which opens no window); the
# JPEG reader of the pictures; Windows' own look for message boxes; the system's TLS for the
# https update page.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
              $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION imageformats)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
install(FILES $<TARGET_FILE:Qt6::QSchannelBackendPlugin> DESTINATION tls)

# The MinGW runtime that the program and Qt were built with.
foreach(library libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The MinGW runtime library ${library} is not found beside the compiler")
    endif()
    install(FILES ${path} DESTINATION .)
endforeach()

# Qt's own texts (message box buttons, the answer box's menu) in Chinese, from Debian's
# translations of the same Qt version; they are the same on every system.
set(LUNZHOU_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH
    "Folder of Qt's translations (qtbase_zh_CN.qm), package qt6-translations-l10n")
if(NOT EXISTS ${LUNZHOU_QT_TRANSLATIONS}/qtbase_zh_CN.qm)
    message(FATAL_ERROR "qtbase_zh_CN.qm is not in ${LUNZHOU_QT_TRANSLATIONS}: install "
                        "qt6-translations-l10n (scripts/windows does)")
endif()
install(FILES ${LUNZHOU_QT_TRANSLATIONS}/qtbase_zh_CN.qm DESTINATION translations)
# Where Qt finds them and its plugins: beside the installed program. Written apart from the
# program in the build folder, which its tests run with Qt's own plugins (QT_PLUGIN_PATH).
file(WRITE ${PROJECT_BINARY_DIR}/install/qt.conf
     "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")
install(FILES ${PROJECT_BINARY_DIR}/install/qt.conf DESTINATION .)

install(FILES data/copyright DESTINATION . RENAME copyright.txt)
# The teachers' guide to the course files, beside the program.
install(FILES assets/guide/课程文件说明.md DESTINATION .)
