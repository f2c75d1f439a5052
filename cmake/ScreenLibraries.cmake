# The screens never link each other: what two of them share lives in the toolkit
# beneath them. At the end of the configure step qvb_check_screens_apart() walks
# the links of each screen's GUI library (with _qvb_link_closure of
# WidgetFree.cmake) and refuses one that reaches another screen's.

function(qvb_check_screens_apart)
  set(screens ${ARGN})
  foreach(screen IN LISTS screens)
    set(closure)
    _qvb_link_closure(${screen} closure)
    list(REMOVE_ITEM closure ${screen})
    foreach(other IN LISTS screens)
      if(other IN_LIST closure)
        message(FATAL_ERROR "${screen} must not link another screen, but it links ${other}.")
      endif()
    endforeach()
  endforeach()
endfunction()
