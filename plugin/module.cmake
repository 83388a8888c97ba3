# The plug-in module: one library per room (cmake/rooms.cmake says what each may include), linked
# into one loadable module that exports PIMain alone. The composition root is an object library,
# so that PIMain is linked in although nothing in the module refers to it.
foreach(room host platform framework tools commands)
  cw_add_room(${room} STATIC)
endforeach()
cw_add_room(module OBJECT)
target_link_libraries(cw_framework PRIVATE PkgConfig::AGG)
foreach(room host platform framework tools commands module)
  set_target_properties(cw_${room} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
endforeach()

# The plug-in's rooms below the composition root, for tests that run plug-in functions in their
# own process against the workbench's suites.
add_library(cw_plugin_rooms INTERFACE)
target_link_libraries(cw_plugin_rooms INTERFACE cw_tools cw_commands cw_framework cw_host cw_platform)

set(cw_plugin_export_map ${CMAKE_CURRENT_LIST_DIR}/module/exports.map)
add_library(curvewright-plugin MODULE)
target_link_libraries(curvewright-plugin PRIVATE cw_module)
# AGG and the rooms come as static archives: keep their symbols out of the module's table as well.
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
