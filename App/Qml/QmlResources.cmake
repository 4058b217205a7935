# Every QML and JavaScript file, qmldir and symbol drawing under App/Qml goes into TarnelApp's resources below
# ":/qt-project.org/imports/Tarnel", one of the engine's default import paths, so `import Tarnel.DesignSystem`
# and `import Tarnel.Panel.Components` work in every program that links the library.
file(GLOB_RECURSE TARNEL_QML_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_LIST_DIR}
     ${CMAKE_CURRENT_LIST_DIR}/*.qml ${CMAKE_CURRENT_LIST_DIR}/*.js ${CMAKE_CURRENT_LIST_DIR}/*qmldir
     ${CMAKE_CURRENT_LIST_DIR}/*.svg)
list(TRANSFORM TARNEL_QML_FILES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
qt_add_resources(TarnelApp tarnel_qml PREFIX /qt-project.org/imports/Tarnel BASE ${CMAKE_CURRENT_LIST_DIR}
                 FILES ${TARNEL_QML_FILES})
