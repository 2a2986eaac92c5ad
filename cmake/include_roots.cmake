# Each library sees only its own headers and those of the libraries it links: its folder is
# reachable under its include path (core/text/..., vcl/..., forms/...) through a root of its own
# in the build tree, a folder holding nothing but a link to it. An include of a folder the
# library does not depend on then fails to compile, so the layers (core, vcl, forms) and the
# core's folders keep their one-way order.
#
# lexorin_include_root(<target> <path>): <path> (e.g. core/text) names the source folder
# ${CMAKE_SOURCE_DIR}/src/<path>, published to <target>'s users as "<path>/...".
function(lexorin_include_root target path)
    string(REPLACE "/" "_" key "${path}")
    set(root "${CMAKE_BINARY_DIR}/include_roots/${key}")
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${path}" "${root}/${path}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
