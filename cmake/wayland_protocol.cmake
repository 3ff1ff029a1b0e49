# Gives `target` the client code of the Wayland protocol that the XML file
# `protocol` describes, as wayland-scanner writes it at build time, and puts
# its header, <NAME-client-protocol.h>, on the target's include path.
function(tessary_add_wayland_protocol target protocol)
    get_filename_component(stem ${protocol} NAME_WE)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/wayland)
    set(header ${generated}/${stem}-client-protocol.h)
    set(code ${generated}/${stem}-protocol.c)
    add_custom_command(
        OUTPUT ${header} ${code}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
        COMMAND ${WAYLAND_SCANNER} client-header ${protocol} ${header}
        COMMAND ${WAYLAND_SCANNER} private-code ${protocol} ${code}
        DEPENDS ${protocol})
    target_sources(${target} PRIVATE ${header} ${code})
    target_include_directories(${target} PRIVATE ${generated})
endfunction()

# Gives `target` the compositor's side of that protocol: only its header,
# <NAME-server-protocol.h>, for a target that has the code from a library
# that links the client side.
function(tessary_add_wayland_server_header target protocol)
    get_filename_component(stem ${protocol} NAME_WE)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/wayland)
    set(header ${generated}/${stem}-server-protocol.h)
    add_custom_command(
        OUTPUT ${header}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
        COMMAND ${WAYLAND_SCANNER} server-header ${protocol} ${header}
        DEPENDS ${protocol})
    target_sources(${target} PRIVATE ${header})
    target_include_directories(${target} PRIVATE ${generated})
endfunction()
