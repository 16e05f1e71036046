// tamvedit: the Tamvik schedule editor on the terminal, working on TAMVIK.SCH here.
#include "dos_text.hpp"
#include "editor.hpp"
#include "screen/terminal.hpp"
#include "screen/toolkit.hpp"

#include <string>

int main() {
    tamvedit::Terminal terminal;
    std::string error;
    if (!terminal.open(&error)) {
        // The terminal layer's messages carry the program name already.
        dos::TextWriter err(2);
        err.write(error + "\n");
        return 1;
    }
    tamvedit::Console console(terminal, terminal);
    tamvedit::use_console(console);
    tamvedit::EditorEnd end;
    {
        tamvedit::Editor editor;
        end = tamvedit::run_editor(editor);
    }
    terminal.close();
    if (end.closing_notice) {
        dos::TextWriter out(1);
        out.write(tamvedit::CLOSING_NOTICE);
    }
    return end.status;
}
