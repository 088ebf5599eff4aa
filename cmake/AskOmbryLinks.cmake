# The scheme of the desktop entry's Ask Ombry links, by the same rule as
# models/widget/AskOmbryWidget.cpp: a slot of an optional sign and ASCII
# digits within 64 bits gives "quorell.dev" and the slot in decimal (no "+",
# no leading zeros); anything else gives "quorell".
function(quorell_ask_ombry_scheme out slot)
    set(scheme "quorell")
    if(slot MATCHES "^([+-]?)([0-9]+)$")
        set(sign "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "^0+([0-9])" "\\1" digits "${CMAKE_MATCH_2}")
        set(limit "9223372036854775807")
        if(sign STREQUAL "-")
            set(limit "9223372036854775808")
        endif()
        string(LENGTH "${digits}" length)
        if(length LESS 19 OR (length EQUAL 19 AND digits STRLESS_EQUAL limit))
            if(sign STREQUAL "-" AND NOT digits STREQUAL "0")
                set(scheme "quorell.dev-${digits}")
            else()
                set(scheme "quorell.dev${digits}")
            endif()
        endif()
    endif()
    set(${out} "${scheme}" PARENT_SCOPE)
endfunction()
