#pragma once

#include <QLabel>

// A caption that sizes itself to its text: the text's extent in its font plus
// two pixels of border and margin on each side.
class TStaticText : public QLabel
{
    Q_OBJECT

public:
    explicit TStaticText(QWidget* parent = nullptr);

    static constexpr int kBorderAllowance = 4;

    QSize AutoSize() const;

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
};
