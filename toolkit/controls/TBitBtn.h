#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button with a bitmap glyph left of its caption, glyph and caption
// centred together with Spacing pixels between them. With NumGlyphs 2 the
// glyph bitmap holds two equal images side by side: the first for every
// state but disabled, the second for disabled. The colour of the glyph's
// bottom-left pixel is transparent. ModalResult is what the button's form
// stores as its modal result when the button is clicked, when not zero.
//
// The button wears the default-button frame when its form says it is framed,
// whatever its own `default` setting, and leaves Enter to its form, which
// decides which button Enter presses.
class TBitBtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TBitBtn(QWidget* parent = nullptr);

    QPixmap Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap& glyph);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int count);
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing);
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    bool Framed() const { return framed_; }
    void SetFramed(bool framed);

    // The image drawn for the given state, its transparent pixels cleared.
    QPixmap GlyphFor(bool enabled) const;
    // Where glyph and caption are drawn when the button is up.
    QRect GlyphRect() const;
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PrepareGlyphs();

    QPixmap glyph_;
    int numGlyphs_ = 1;
    int spacing_ = 4;
    int modalResult_ = 0;
    bool framed_ = false;
    QPixmap normalGlyph_;
    QPixmap disabledGlyph_;
};
