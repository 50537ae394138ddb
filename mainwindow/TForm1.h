#pragma once

#include "AquariumPainter.h"
#include "BusyPause.h"
#include "FishModel.h"
#include "TForm.h"
#include "ui_TForm1.h"

// The main window: an aquarium with one fish that Start swims through 1000
// steps and End closes. The controls and the binding of their events to the
// handlers below are the window definition TForm1.ui.
class TForm1 : public TForm, public Ui::TForm1
{
    Q_OBJECT

public:
    static constexpr int kSwimSteps = 1000;

    // Tests may shorten the pause between steps; the program never does.
    explicit TForm1(PauseCounts pause = kSwimPause, QWidget* parent = nullptr);

    // The pause between two steps of a run.
    PauseCounts Pause() const { return pause_; }

public slots:
    // The handlers the window definition binds by name, and the two methods
    // they call directly (SetImages, DrawFish).
    void SetScreen();
    void SetImages();
    void DrawFish(TFish fish);
    void InitialFishes();
    void FormCreate();
    void EndBtnClick();
    void StartBtnClick();

private:
    PauseCounts pause_;
};

// The window, filled by the program entry.
extern TForm1* Form1;
// The fish in the aquarium; zero-filled until first placed.
extern TFish Fish;
// The six sprites by sprite number (entry 0 unused), owned here; null until
// loaded, and emptied again when a window loads its own.
extern TFishImages FishImages;
