# The QML modules under App/Qml, one per import URI, compiled ahead of time by the cache compiler.
# Their files sit in the resources below ":/qt-project.org/imports/Tarnel", one of the engine's
# default import paths, so `import Tarnel.Panel` finds them in every program that links the
# library; the build tree's "qml" folder holds their qmldir and type descriptions for the tools.
set(QT_QML_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml)
set(TARNEL_QML_IMPORT_DIR ${QT_QML_OUTPUT_DIRECTORY} CACHE INTERNAL "The build tree's QML import path")

# tarnel_qml_module(<backing target> <URI> <folder under App/Qml> [INTERNAL <type>...]
#                   [DEPENDENCIES <URI>...] [TYPES_FOLDER <folder of the C++ types' headers>])
# Every .qml and .js file of the folder is a type of the module (INTERNAL ones are hidden from
# importers), and every file of its Symbols folder a resource beside them.
function(tarnel_qml_module target uri folder)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "TYPES_FOLDER" "INTERNAL;DEPENDENCIES")
    set(dir ${CMAKE_CURRENT_LIST_DIR}/${folder})
    file(GLOB qml_files CONFIGURE_DEPENDS ${dir}/*.qml ${dir}/*.js)
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${dir}/Symbols/*)
    foreach(file IN LISTS qml_files resources)
        file(RELATIVE_PATH alias ${dir} ${file})
        set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${alias})
    endforeach()
    foreach(type IN LISTS arg_INTERNAL)
        set_source_files_properties(${dir}/${type}.qml PROPERTIES QT_QML_INTERNAL_TYPE TRUE)
    endforeach()
    # The plugin is static like the backing library; QmlModules.cpp imports it.
    qt_add_qml_module(${target} URI ${uri} VERSION 1.0 PLUGIN_TARGET ${target}Plugin
                      RESOURCE_PREFIX /qt-project.org/imports
                      DEPENDENCIES QtQuick ${arg_DEPENDENCIES}
                      QML_FILES ${qml_files} RESOURCES ${resources})
    # The registrar's generated source names the C++ types' headers without their folder.
    if(arg_TYPES_FOLDER)
        string(TOLOWER ${target} lower_target)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${lower_target}_qmltyperegistrations.cpp
            TARGET_DIRECTORY ${target} PROPERTIES INCLUDE_DIRECTORIES ${arg_TYPES_FOLDER})
    endif()
endfunction()

tarnel_qml_module(TarnelDesignSystem Tarnel.DesignSystem DesignSystem
                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/DesignSystem)

add_library(TarnelPanelComponentsQml STATIC)
target_link_libraries(TarnelPanelComponentsQml PUBLIC TarnelDesignSystem Qt6::Quick)
tarnel_qml_module(TarnelPanelComponentsQml Tarnel.Panel.Components Panel/Components
                  INTERNAL StepperHalf StepButton SubtitleView
                  DEPENDENCIES Tarnel.DesignSystem)

# The panel's QML over the panel's views, whose adapters the library declares. Its files import
# Tarnel.Panel themselves: under Qt 6.4 the implicit import of a file's own module brings the
# module's QML files but not its C++ types.
target_link_libraries(TarnelPanelViews PUBLIC TarnelPanelComponentsQml)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Panel/Tints.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
tarnel_qml_module(TarnelPanelViews Tarnel.Panel Panel
                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/Panel/Adapters
                  DEPENDENCIES Tarnel.DesignSystem Tarnel.Panel.Components)

# The first-run window's value types live here, where the module's type registrar sees them; the
# application library, which links this one, makes the steps.
add_library(TarnelOnboardingQml STATIC ${CMAKE_CURRENT_SOURCE_DIR}/Sources/Onboarding/FirstRunValues.cpp)
target_link_libraries(TarnelOnboardingQml PUBLIC TarnelPanelComponentsQml PRIVATE tarnel_warnings)
tarnel_qml_module(TarnelOnboardingQml Tarnel.Onboarding Onboarding
                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/Onboarding
                  DEPENDENCIES Tarnel.DesignSystem Tarnel.Panel.Components)

# The settings pages read the `SettingsTexts` singleton, which the application library declares,
# and the panel's tints.
tarnel_qml_module(TarnelApp Tarnel.Settings Settings
                  TYPES_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/Sources/Settings
                  DEPENDENCIES Tarnel.DesignSystem Tarnel.Panel Tarnel.Panel.Components)
target_link_libraries(TarnelApp PUBLIC TarnelPanelViews TarnelOnboardingQml)

# Compiled into every program that links the application library, so that each static module's
# plugin is linked in and known to the engine: see QmlModules.cpp.
add_library(TarnelQmlModules INTERFACE)
target_sources(TarnelQmlModules INTERFACE ${CMAKE_CURRENT_LIST_DIR}/QmlModules.cpp)
target_link_libraries(TarnelQmlModules INTERFACE TarnelDesignSystemPlugin TarnelPanelComponentsQmlPlugin
                      TarnelPanelViewsPlugin TarnelOnboardingQmlPlugin TarnelAppPlugin)
target_link_libraries(TarnelApp INTERFACE TarnelQmlModules)
