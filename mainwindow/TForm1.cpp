#include "TForm1.h"

#include "PlatformRandom.h"
#include "ScreenPush.h"
#include "TBitmap.h"
#include "WindowResources.h"

TForm1* Form1 = nullptr;
TFish Fish{};
TFishImages FishImages{};

TForm1::TForm1(PauseCounts pause, QWidget* parent) : TForm(parent), pause_(pause)
{
    RegisterWindowResources(); // the stored pictures
    setupUi(this);
    Loaded();
}

void TForm1::SetScreen()
{
    PaintBox1->resize(SizeTable[0].W, SizeTable[0].H);
    FillWater(PaintBox1->Canvas(), frameGeometry().size());
}

void TForm1::SetImages()
{
    // A new form starts from no sprites: none is kept from an earlier one,
    // also where a load below fails and leaves the later entries null.
    FishImages = TFishImages{};
    // One folder for the six: each name is looked up in the same folder, and
    // the six pictures share one pixel budget.
    BitmapFolder folder;
    for (int n = 1; n <= 6; ++n) {
        FishImages[n] = std::make_unique<TBitmap>();
        FishImages[n]->LoadFromFile(QStringLiteral("red%1.bmp").arg(n), folder);
    }
}

void TForm1::DrawFish(TFish fish)
{
    // The erase and the draw reach the screen together.
    ScreenPush::Together oneMove(*this);
    DrawFishMove(PaintBox1->Canvas(), fish, FishImages);
}

void TForm1::InitialFishes()
{
    PlaceAtRandom(Fish, Random());
    DrawFish(Fish);
}

void TForm1::FormCreate()
{
    SetScreen();
    SetImages();
    Randomize();
    InitialFishes();
    Memo1->appendPlainText(QStringLiteral("Start をクリックする"));
    Memo1->appendPlainText(QStringLiteral("と魚が動きます。"));
}

void TForm1::EndBtnClick()
{
    close();
}

void TForm1::StartBtnClick()
{
    for (int step = 1; step <= kSwimSteps; ++step) {
        {
            // The counter and the fish reach the screen in one push.
            ScreenPush::Together oneStep(*this);
            Edit1->setText(QString::number(step));
            Edit1->Repaint();
            Step(Fish, Random());
            DrawFish(Fish);
        }
        BusyPause(pause_);
    }
}
