#include <string>

#include "setup/program/setup_app.h"

// The setup program takes one optional argument, the name of the language to
// preselect; a name with blanks may come as several arguments.
int main(int argc, char** argv)
{
    std::string language;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            language += ' ';
        language += argv[i];
    }
    return setup::RunSetup(language);
}
