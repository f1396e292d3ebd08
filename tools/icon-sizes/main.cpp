// Renders the program's SVG icon at build time into pictures of the sizes a window's icon goes
// to the X server in: drawing them from the SVG at every start cost the window several
// milliseconds. Each is written as its bare pixels (RGBA, premultiplied, row after row, of a
// square SIZE wide), not as a PNG: reading a PNG through Qt's image readers loads every image
// format plugin first, which held the window's first showing up by 2-3 ms more. Drawn as Qt's
// own SVG icon engine draws them.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: tingshu-icon-sizes ICON.svg OUTPUT-PREFIX SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "tingshu-icon-sizes: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (const QString &sizeText : args.mid(3)) {
        const int size = sizeText.toInt();
        QSize actual = renderer.defaultSize();
        actual.scale(size, size, Qt::KeepAspectRatio);
        QImage image(actual, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        QImage pixels(QSize(size, size), QImage::Format_RGBA8888_Premultiplied);
        pixels.fill(Qt::transparent);
        QPainter onSquare(&pixels);
        onSquare.drawImage((size - actual.width()) / 2, (size - actual.height()) / 2, image);
        onSquare.end();
        const QString path = args.at(2) + sizeText + QStringLiteral(".rgba");
        QFile file(path);
        const auto bytes = qsizetype(pixels.sizeInBytes());
        if (pixels.bytesPerLine() != size * 4 || !file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(pixels.constBits()), bytes) != bytes
            || !file.flush()) {
            std::fprintf(stderr, "tingshu-icon-sizes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
