// Installs a headless console for tests.
#include "test_console.hpp"

#include "toolkit.hpp"

namespace tamvedit {

TestConsole::TestConsole() { use_console(console); }

}  // namespace tamvedit
