// The one-line label of the bars: a long text shortens on screen instead of widening its bar.
#include <gtest/gtest.h>

#include "Render.h"
#include "widgets/ElidingLabel.h"

#include <QHBoxLayout>

using namespace velmaro;

TEST(ElidingLabel, ALongTextShowsItsStartAndKeepsTheWholeText)
{
    const QString longText = QStringLiteral("Errore di comunicazione seriale. La centralina non risponde.");
    QWidget bar;
    auto* layout = new QHBoxLayout(&bar);
    auto* label = new ElidingLabel(&bar);
    layout->addWidget(label);
    label->setText(QStringLiteral("OK"));
    const int leastWithShortText = bar.minimumSizeHint().width();
    label->setText(longText);
    // The bar asks for no more than about eight characters, whatever the text.
    EXPECT_LE(bar.minimumSizeHint().width(), leastWithShortText + label->fontMetrics().horizontalAdvance('x') * 8);
    EXPECT_LT(label->minimumSizeHint().width(), label->fontMetrics().horizontalAdvance(longText) / 3);

    bar.resize(120, 30);
    bar.show();
    ASSERT_LT(label->width(), label->fontMetrics().horizontalAdvance(longText));
    EXPECT_EQ(label->text(), longText);
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longText.startsWith(shown.chopped(1))) << shown.toStdString();

    // Room enough: the whole text.
    bar.resize(label->fontMetrics().horizontalAdvance(longText) + 40, 30);
    EXPECT_EQ(label->shownText(), longText);
}

TEST(ElidingLabel, AShortenedTextIsPaintedWithinTheLabel)
{
    ElidingLabel label;
    label.setStyleSheet(QStringLiteral("QLabel { color: yellow; background: black; }"));
    label.setText(QStringLiteral("MAPPATURA DI PROVA CON UN NOME MOLTO LUNGO.tab"));
    label.resize(90, 24);
    const QImage image = test::render(label);
    // Black behind, and yellow letters painted on it.
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++yellow;
        }
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::black));
    EXPECT_GT(yellow, 20);
}
