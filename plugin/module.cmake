# The plug-in module: every source of the host layer, framework, tools, commands, platform layer
# and the composition root (module/), linked into one loadable module that exports PIMain alone.
file(GLOB_RECURSE cw_plugin_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/host/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/framework/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tools/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module/*.cpp)

# The compiled plug-in code, also linked straight into tests that exercise plug-in functions
# against the workbench's suites.
add_library(cw_plugin_objects OBJECT ${cw_plugin_sources})
target_include_directories(cw_plugin_objects PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(cw_plugin_objects PUBLIC cw_abi cw_geometry cw_resource_ids PkgConfig::AGG)
set_target_properties(cw_plugin_objects PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  POSITION_INDEPENDENT_CODE ON)

set(cw_plugin_export_map ${CMAKE_CURRENT_LIST_DIR}/module/exports.map)
add_library(curvewright-plugin MODULE)
target_link_libraries(curvewright-plugin PRIVATE cw_plugin_objects)
# AGG comes as a static archive: keep its symbols out of the module's table as well.
target_link_options(curvewright-plugin PRIVATE
  -Wl,--exclude-libs,ALL
  -Wl,--version-script=${cw_plugin_export_map})
set_target_properties(curvewright-plugin PROPERTIES
  PREFIX ""
  OUTPUT_NAME curvewright-plugin
  SUFFIX ".so"
  LINK_DEPENDS ${cw_plugin_export_map})

# The resource bundle travels beside the module under the module's name.
set(cw_plugin_resources_source ${CMAKE_CURRENT_LIST_DIR}/resources/resources.json)
set(cw_plugin_resources_output ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/curvewright-plugin.resources.json)
add_custom_command(
  OUTPUT ${cw_plugin_resources_output}
  COMMAND ${CMAKE_COMMAND} -E copy ${cw_plugin_resources_source} ${cw_plugin_resources_output}
  DEPENDS ${cw_plugin_resources_source}
  COMMENT "Copying the plug-in's resource bundle")
add_custom_target(curvewright-plugin-resources DEPENDS ${cw_plugin_resources_output})
add_dependencies(curvewright-plugin curvewright-plugin-resources)
