// Linked into every test: the program keeps its settings and reading places
// in the user's configuration folder, and no test may read or change the
// user's own. Each test process gets an empty folder of its own, made before
// main() runs and removed when it ends.
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

struct TestConfigFolder
{
    QTemporaryDir folder {QDir::tempPath() + QStringLiteral("/tingshu-test-config-XXXXXX")};

    TestConfigFolder()
    {
        if (!folder.isValid())
            qFatal("no temporary configuration folder: %s", qPrintable(folder.errorString()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    }
};

const TestConfigFolder testConfigFolder;

} // namespace
