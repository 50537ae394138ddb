#include "TApplication.h"
#include "TForm1.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    TApplication::CreateForm(Form1);
    return application.Run();
}
