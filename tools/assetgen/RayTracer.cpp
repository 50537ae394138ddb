/*
 * Runs povray as a child process in a temporary folder and loads the PNG it writes. Each step that
 * fails prints its reason and returns a null image; the folder is deleted when the function
 * returns, so the picture must be loaded before then.
 */
#include "RayTracer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#ifndef ASSETGEN_POVRAY
#define ASSETGEN_POVRAY "povray"
#endif

namespace assetgen {

QImage renderPovScene(const QString& scenePath, QSize size)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "assetgen: no scratch folder for povray\n");
        return {};
    }
    // povray may read and write only below its current folder and its home:
    // both are the scratch folder, which also keeps any user settings out.
    const QString scene = scratch.filePath("scene.pov");
    // Only this one file is copied, so the scene can't include a file that lies beside it.
    if (!QFile::copy(scenePath, scene)) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", qPrintable(scenePath));
        return {};
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", scratch.path());
    environment.remove("POVINI");
    QProcess povray;
    povray.setProcessEnvironment(environment);
    povray.setWorkingDirectory(scratch.path());
    // Puts povray's error output into what readAll returns for the failure message.
    povray.setProcessChannelMode(QProcess::MergedChannels);
    povray.start(ASSETGEN_POVRAY,
                 {"+Iscene.pov", "+Orender.png", "+FN16", "-UA", QString("+W%1").arg(size.width()),
                  QString("+H%1").arg(size.height()), "-A", "-D", "-P", "-V"});
    // Waits without a time limit; also false if povray could not be started.
    if (!povray.waitForFinished(-1) || povray.exitStatus() != QProcess::NormalExit ||
        povray.exitCode() != 0) {
        std::fprintf(stderr, "assetgen: %s failed (%s)\n%s", ASSETGEN_POVRAY,
                     qPrintable(povray.errorString()), povray.readAll().constData());
        return {};
    }
    QImage render(scratch.filePath("render.png"));
    // Also catches a missing or unreadable file, which loads as a null image of size 0 x 0.
    if (render.size() != size) {
        std::fprintf(stderr, "assetgen: povray wrote no %dx%d picture\n", size.width(),
                     size.height());
        return {};
    }
    // developed() reads the scan lines as QRgba64, so the layout must be this one.
    return render.convertToFormat(QImage::Format_RGBX64);
}

} // namespace assetgen
