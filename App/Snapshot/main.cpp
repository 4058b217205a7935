// tarnel-snapshot: renders views offscreen to PNG so that people can look at them.
//
//   tarnel-snapshot --scene FILE [--view NAME] --output FILE.png
//   tarnel-snapshot --scenes DIR --output-dir DIR      every DIR/*.json to DIR/<scene>.png
//
// It starts its own X server (Xvfb) and draws as the application does.
#include "SceneRenderer.h"
#include "VirtualDisplay/VirtualDisplay.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

using namespace tarnel;

struct Job {
    QString scenePath;
    QString outputPath;
};

// A folder gives one job per *.json file, sorted by name, written to the output folder under the
// file name with its last suffix swapped. For example, panel.dark.json becomes panel.dark.png. The
// folder form wins if both forms are set, but main lets only one through.
QList<Job> jobsFrom(const QCommandLineParser& options) {
    QList<Job> jobs;
    if (options.isSet("scenes")) {
        const QDir folder(options.value("scenes"));
        const QDir output(options.value("output-dir"));
        for (const QFileInfo& file : folder.entryInfoList({"*.json"}, QDir::Files, QDir::Name)) {
            jobs.append({file.filePath(), output.filePath(file.completeBaseName() + ".png")});
        }
    } else if (options.isSet("scene")) {
        jobs.append({options.value("scene"), options.value("output")});
    }
    return jobs;
}

int renderJob(SceneRenderer& renderer, const Job& job, const QString& viewOverride) {
    auto scene = readScene(job.scenePath);
    // The override replaces the view only in a scene that parsed; a read or parse failure passes
    // through unchanged.
    if (scene && !viewOverride.isEmpty()) {
        scene->view = viewOverride;
    }
    // A failed read and a failed render share one error path, so either is printed with the
    // scene's path and counted as one failure.
    const auto image = scene ? renderer.render(*scene) : std::unexpected(scene.error());
    if (!image) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(job.scenePath),
                     qPrintable(describe(image.error())));
        return 1;
    }
    if (!image->save(job.outputPath, "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(job.scenePath),
                     qPrintable(job.outputPath));
        return 1;
    }
    std::printf("%s\n", qPrintable(job.outputPath));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The X server starts first because prepareSnapshotEnvironment needs its display name before
    // the QGuiApplication is made. If it cannot start, the program exits with status 2.
    auto display = VirtualDisplay::start();
    if (!display) {
        std::fprintf(stderr, "%s\n", qPrintable(describe(SceneError::displayUnavailable)));
        return 2;
    }
    prepareSnapshotEnvironment(display->name());
    QGuiApplication application(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("Renders Tarnel's views to PNG.");
    options.addHelpOption();
    options.addOptions({{"scene", "The scene to render.", "file"},
                        {"view", "The view to render instead of the scene's own.", "name"},
                        {"output", "Where to write the PNG.", "file"},
                        {"scenes", "Render every scene of a folder.", "folder"},
                        {"output-dir", "Where to write the folder's PNGs.", "folder"}});
    options.process(application);
    const bool single = options.isSet("scene") && options.isSet("output");
    const bool folder = options.isSet("scenes") && options.isSet("output-dir");
    // Exactly one form must be complete. Both or neither shows the help and exits with status 2.
    if (single == folder) {
        options.showHelp(2);
    }
    if (folder && !QDir().mkpath(options.value("output-dir"))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(options.value("output-dir")));
        return 1;
    }
    SceneRenderer renderer;
    int failures = 0;
    // Every job runs even after earlier ones fail, and all of them share one renderer. The exit
    // status is 1 if any job failed.
    for (const Job& job : jobsFrom(options)) {
        failures += renderJob(renderer, job, options.value("view"));
    }
    return failures == 0 ? 0 : 1;
}
