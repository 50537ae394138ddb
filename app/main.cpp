#include "TApplication.h"
#include "TForm1.h"
#include "WindowResources.h"

int main(int argc, char* argv[])
{
    RegisterWindowResources();
    TApplication application(argc, argv);
    TApplication::CreateForm(Form1);
    return application.Run();
}
