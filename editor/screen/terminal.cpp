// The ncursesw terminal backend (being built).
#include "terminal.hpp"

namespace tamvedit {

struct Terminal::State {};

Terminal::~Terminal() { close(); }
bool Terminal::open(std::string* error) {
    if (error) *error = "tamvedit: terminal backend not built yet";
    return false;
}
void Terminal::close() { open_ = false; }
int Terminal::next_key(const ScreenImage&, int, int) { return 27; }
void Terminal::sound(int, int) {}

}  // namespace tamvedit
