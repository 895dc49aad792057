# A build without an update channel, as the default configure makes it, beside a
# test build that has one: the target gets its own copy of the one source that
# names the web host, compiled against an empty host. An object of the target's
# own always wins over the same object in the core's archive, so every caller in
# the core then sees no channel. For tests of that build only.
function(tessaly_without_update_channel target)
  set(TESSALY_WEB_HOST "")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}-no-channel)
  configure_file(${PROJECT_SOURCE_DIR}/src/config/hosts.h.in ${generated}/config/hosts.h @ONLY)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/collect/addresses.cpp)
  target_include_directories(${target} BEFORE PRIVATE ${generated})
endfunction()

# The user's guide beside the program, as the Windows zip has it: the settings
# window's tutorial link opens it when there is no update channel.
function(tessaly_guide_beside target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/docs/使用说明.html $<TARGET_FILE_DIR:${target}>/使用说明.html
    VERBATIM)
endfunction()
