// Renders the program's SVG icon into PNG files, one per size, at build time: a window's icon
// goes to the X server as pictures of a few sizes, and drawing them from the SVG at every start
// cost the window several milliseconds. Drawn as Qt's own SVG icon engine draws them.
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
        const QString path = args.at(2) + sizeText + QStringLiteral(".png");
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "tingshu-icon-sizes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
