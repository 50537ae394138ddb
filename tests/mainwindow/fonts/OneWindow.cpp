/*
 * A function-local static builds the window once and publishes it through Form1.
 */
#include "OneWindow.h"

#include "TForm1.h"

#include <memory>

TForm1& OneWindow()
{
    static std::unique_ptr<TForm1> form = [] {
        auto made = std::make_unique<TForm1>(PauseCounts{0, 0});
        Form1 = made.get();
        return made;
    }();
    return *form;
}
