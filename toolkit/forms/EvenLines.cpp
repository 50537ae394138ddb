#include "EvenLines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <limits>
#include <vector>

namespace {

// A place where a line may end: before the character at `At`, and whether a
// reader expects a line to end there.
struct BreakPlace
{
    qsizetype At = 0;
    bool Expected = true;
};

// The places where a line of the paragraph may end: where a reader expects
// one (where Qt's line breaking would break: after a space, between Japanese
// characters; and after a '/'), and between any two characters of a word
// that is wider than half a line, which would otherwise leave a line half
// empty; never before a space, as a line ends after its spaces.
std::vector<BreakPlace> BreakPlaces(const QString& paragraph, const std::vector<qreal>& offsets,
                                    int width)
{
    const qsizetype size = paragraph.size();
    std::vector<qsizetype> expected;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = 1; at < size; ++at) {
        if (paragraph.at(at).isSpace())
            continue;
        lines.setPosition(at);
        if (lines.isAtBoundary() || paragraph.at(at - 1) == u'/')
            expected.push_back(at);
    }
    expected.push_back(size);
    std::vector<BreakPlace> places{{0, true}};
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, paragraph);
    qsizetype wordStart = 0;
    for (const qsizetype wordEnd : expected) {
        const qreal wordWidth = offsets[static_cast<std::size_t>(wordEnd)] -
                                offsets[static_cast<std::size_t>(wordStart)];
        if (2 * wordWidth > width) {
            characters.setPosition(wordStart);
            for (qsizetype at = characters.toNextBoundary(); at > 0 && at < wordEnd;
                 at = characters.toNextBoundary()) {
                if (!paragraph.at(at).isSpace())
                    places.push_back({at, false});
            }
        }
        places.push_back({wordEnd, true});
        wordStart = wordEnd;
    }
    return places;
}

// Where each character of the paragraph begins on one unbroken line.
std::vector<qreal> Offsets(const QString& paragraph, const QFont& font)
{
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e7);
    layout.endLayout();
    std::vector<qreal> offsets;
    offsets.reserve(static_cast<std::size_t>(paragraph.size()) + 1);
    for (qsizetype at = 0; at <= paragraph.size(); ++at)
        offsets.push_back(line.cursorToX(static_cast<int>(at)));
    return offsets;
}

QStringList ParagraphLines(const QString& paragraph, const QFont& font, int width)
{
    if (paragraph.isEmpty())
        return {paragraph};
    const std::vector<qreal> offsets = Offsets(paragraph, font);
    const std::vector<BreakPlace> places = BreakPlaces(paragraph, offsets, width);
    // A break where no reader expects one costs as much as moving two
    // even lines' common end by three line heights (about six Latin letters or
    // three Japanese characters): an expected place that near is taken instead.
    const qreal nearby = 3 * QFontMetricsF(font).height();
    const qreal unexpected = 2 * nearby * nearby;

    // For each place, the best lines of the text before it: first as few
    // lines as the width allows, then the least sum of squared room left on
    // each line (which is least for lines of one length), plus the cost of
    // each unexpected break.
    struct Best
    {
        int Lines = std::numeric_limits<int>::max();
        qreal Cost = 0;
        std::size_t From = 0;
    };
    std::vector<Best> best(places.size());
    best[0] = {0, 0, 0};
    for (std::size_t end = 1; end < places.size(); ++end) {
        qsizetype textEnd = places[end].At; // the line's spaces take no width
        while (textEnd > 0 && paragraph.at(textEnd - 1).isSpace())
            --textEnd;
        const bool last = end + 1 == places.size();
        const qreal breakCost = last || places[end].Expected ? 0 : unexpected;
        for (std::size_t start = end; start-- > 0;) {
            const qsizetype from = places[start].At;
            const qreal lineWidth = textEnd > from ? offsets[static_cast<std::size_t>(textEnd)] -
                                                         offsets[static_cast<std::size_t>(from)]
                                                   : 0;
            // A single character wider than the line still gets one.
            if (lineWidth > width && start + 1 < end)
                break;
            if (best[start].Lines == std::numeric_limits<int>::max())
                continue;
            const qreal room = width - lineWidth;
            const Best candidate{best[start].Lines + 1, best[start].Cost + room * room + breakCost,
                                 start};
            if (candidate.Lines < best[end].Lines ||
                (candidate.Lines == best[end].Lines && candidate.Cost < best[end].Cost))
                best[end] = candidate;
            if (lineWidth > width)
                break;
        }
    }
    QStringList lines;
    for (std::size_t end = places.size() - 1; end > 0; end = best[end].From) {
        const qsizetype from = places[best[end].From].At;
        lines.prepend(paragraph.mid(from, places[end].At - from));
    }
    return lines;
}

} // namespace

QStringList EvenLines(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n'))
        lines += ParagraphLines(paragraph, font, width);
    return lines;
}
