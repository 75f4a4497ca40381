# Run by CPack in the package's staging folder (CPACK_PRE_BUILD_SCRIPTS): strips the programs
# as Debian's dh_strip does, the compiler's version notes (.comment, .note) with the symbols
# and the debug information.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT programs)
    message(FATAL_ERROR "no program to strip in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_LUNZHOU_STRIP} --remove-section=.comment --remove-section=.note
                            ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
