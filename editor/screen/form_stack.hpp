// The stack of open forms behind add_field, run_form and close_form (internal to the engine).
#pragma once

#include "form.hpp"

namespace tamvedit {

// Closes every open form without drawing; part of resetting the toolkit.
void reset_form_stack();

}  // namespace tamvedit
