// Everything of the screen toolkit and the field-entry engine in one include.
#pragma once

#include "console.hpp"
#include "form.hpp"
#include "key_codes.hpp"
#include "text.hpp"
#include "toolkit.hpp"
