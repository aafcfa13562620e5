// The real program in real windows on an X server: start it, click "Start" with xdotool as a
// person would, and read the screen back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

namespace {

QString Run(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), args);
  process.waitForFinished(10000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The window's id, waiting for it to appear.
QString FindWindow(const QString& title) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString ids =
        Run({QStringLiteral("search"), QStringLiteral("--name"), QLatin1Char('^') + title + '$'});
    if (!ids.isEmpty()) return ids.split('\n').first();
    QThread::msleep(100);
  }
  return {};
}

QPoint Position(const QString& window) {
  const QString geometry = Run({QStringLiteral("getwindowgeometry"), window});
  const auto match =
      QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(geometry);
  return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint();
}

void Click(QPoint at) {
  Run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
       QStringLiteral("click"), QStringLiteral("1")});
}

QImage Screen() {
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// Pixels of the plane on the screen that differ from the golden picture's colours.
int Differences(const QImage& screen, QPoint plane, const QImage& golden) {
  int differences = 0;
  for (int row = 0; row < golden.height(); ++row)
    for (int col = 0; col < golden.width(); ++col)
      if (screen.pixel(plane.x() + col, plane.y() + row) != golden.pixel(col, row)) ++differences;
  return differences;
}

TEST(RealWindowTest, StartDrawsTheCurveOnScreenAndExitEndsTheProgram) {
  const QImage golden(QStringLiteral(GOLDEN_DIR "/default.png"));
  ASSERT_FALSE(golden.isNull());

  QProcess program;
  program.start(QStringLiteral(PROGRAM_PATH), QStringList());
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString panel = FindWindow(QStringLiteral("Control_Panel"));
  const QString plane = FindWindow(QStringLiteral("Implicit Curve f\\(x,y\\)=0"));
  ASSERT_FALSE(panel.isEmpty());
  ASSERT_FALSE(plane.isEmpty());
  QThread::msleep(500);
  const QPoint panel_at = Position(panel);
  const QPoint plane_at = Position(plane);

  // At start-up the plane is white.
  {
    const QImage screen = Screen();
    EXPECT_EQ(screen.pixel(plane_at + QPoint(250, 250)), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(plane_at + QPoint(286, 214)), qRgb(255, 255, 255));
  }

  Click(panel_at + QPoint(7 + 65 / 2, 7 + 26 / 2));  // "Start"
  int differences = -1;
  for (int attempt = 0; attempt < 100 && differences != 0; ++attempt) {
    QThread::msleep(200);
    differences = Differences(Screen(), plane_at, golden);
  }
  EXPECT_EQ(differences, 0) << "the plane on screen differs from the renderer's picture";
  const QImage screen = Screen();
  EXPECT_EQ(screen.pixel(plane_at + QPoint(0, 214)), qRgb(255, 0, 0));    // x axis
  EXPECT_EQ(screen.pixel(plane_at + QPoint(286, 400)), qRgb(255, 0, 0));  // y axis
  // The panel shows its captions: its buttons and labels put dark text on the light panel.
  int dark = 0;
  for (int y = 7; y < 33; ++y)
    for (int x = 7; x < 72; ++x) dark += qGray(screen.pixel(panel_at + QPoint(x, y))) < 96;
  EXPECT_GT(dark, 10) << "no caption on the Start button";

  Click(panel_at + QPoint(85 + 59 / 2, 7 + 26 / 2));  // "Exit"
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

// Inside a test body Run would name the test's own.
void Xdotool(const QStringList& args) {
  Run(args);
}

// The renderer's picture for the given options, as the screen shows it.
QImage RendererPicture(const QStringList& options) {
  const QString path = QDir::temp().filePath(
      QStringLiteral("real-window-zoom-%1.png").arg(QCoreApplication::applicationPid()));
  QProcess renderer;
  renderer.start(QStringLiteral(RENDERER_PATH), options + QStringList{"--output", path});
  renderer.waitForFinished(60000);
  const QImage picture(path);
  QFile::remove(path);
  return picture;
}

// A rectangle dragged on the plane with the mouse zooms into it: the plane then shows what the
// renderer draws for the rectangle's ranges (-1.3 to 0.1 and -0.95 to 0.45 for these pixels).
TEST(RealWindowTest, DraggingARectangleZoomsIntoIt) {
  const QImage before = RendererPicture({});
  const QImage zoomed = RendererPicture({"--x1=-1.3", "--x2=0.1", "--y1=-0.95", "--y2=0.45"});
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(zoomed.isNull());

  QProcess program;
  program.start(QStringLiteral(PROGRAM_PATH), {QStringLiteral("--start")});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString panel = FindWindow(QStringLiteral("Control_Panel"));
  const QString plane = FindWindow(QStringLiteral("Implicit Curve f\\(x,y\\)=0"));
  ASSERT_FALSE(plane.isEmpty());
  int differences = -1;
  QPoint plane_at;
  for (int attempt = 0; attempt < 100 && differences != 0; ++attempt) {
    QThread::msleep(200);
    plane_at = Position(plane);
    differences = Differences(Screen(), plane_at, before);
  }
  ASSERT_EQ(differences, 0) << "--start did not draw the default picture";

  const QPoint from = plane_at + QPoint(100, 150), to = plane_at + QPoint(300, 350);
  const auto x = [](QPoint p) { return QString::number(p.x()); };
  const auto y = [](QPoint p) { return QString::number(p.y()); };
  Xdotool({"mousemove", x(from), y(from), "mousedown", "1"});
  Xdotool({"mousemove", x(from + QPoint(20, 20)), y(from + QPoint(20, 20))});
  Xdotool({"mousemove", x(to), y(to)});
  Xdotool({"mouseup", "1"});
  // The pointer leaves the plane, and with it the coordinate tip.
  const QPoint away = Position(panel) + QPoint(200, 180);
  Xdotool({"mousemove", x(away), y(away)});
  differences = -1;
  for (int attempt = 0; attempt < 100 && differences != 0; ++attempt) {
    QThread::msleep(200);
    differences = Differences(Screen(), plane_at, zoomed);
  }
  EXPECT_EQ(differences, 0) << "the zoomed plane differs from the renderer's picture";
  program.kill();
  program.waitForFinished(10000);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
