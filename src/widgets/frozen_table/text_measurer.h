#pragma once

#include <QFont>
#include <QString>

// How wide and how high a text comes out at a pixel size. The tables lay themselves out through
// this seam, so tests can put in a measurer whose answers do not depend on the installed fonts.
class TextMeasurer
{
public:
    struct Block
    {
        qreal height = 0;
        // The text needed more lines than allowed; height counts the allowed lines only.
        bool overflow = false;
    };

    virtual ~TextMeasurer() = default;

    // The advance of the text laid out on one line, without a width limit.
    virtual qreal lineWidth(const QString &text, int pixelSize) const = 0;
    // The text wrapped at maxWidth on at most maxLines lines.
    virtual Block block(const QString &text, int pixelSize, qreal maxWidth, int maxLines) const = 0;

    // The measurer of the application's font (regular weight).
    static const TextMeasurer &platform();
};

// Measures with a font of the given families, regular weight.
class FontTextMeasurer : public TextMeasurer
{
public:
    explicit FontTextMeasurer(const QFont &base);

    qreal lineWidth(const QString &text, int pixelSize) const override;
    Block block(const QString &text, int pixelSize, qreal maxWidth, int maxLines) const override;

private:
    QFont fontAt(int pixelSize) const;

    QFont m_base;
};
