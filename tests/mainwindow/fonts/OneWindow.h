#pragma once

class TForm1;

// The program's window, made at the first call and kept for the whole test
// executable, as the program's Form1.
TForm1& OneWindow();
