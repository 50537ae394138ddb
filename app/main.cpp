#include "ProgramIdentity.h"
#include "TApplication.h"
#include "TForm1.h"
#include "WindowResources.h"

int main(int argc, char* argv[])
{
    RegisterWindowResources(); // before the application object loads the icon
    TApplication application(argc, argv, ProgramIdentity());
    TApplication::CreateForm(Form1);
    return application.Run();
}
