/*
 * Reads the command line once into static strings that the rest of the program can use without
 * passing them around. `process_cml` has to run before the values or `get_file_name` are used;
 * until then the strings are empty.
 */
#include "posemill/command_line.h"

#include <QCommandLineParser>
#include <QDebug>

#include "posemill/image_file_name.h"

namespace posemill {

QString Main::productName;
QString Main::droneName;
QString Main::posFileName;
QString Main::mode;

void Main::process_cml(const QCoreApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QCoreApplication::translate("main", "Norva Image Position Calculator"));
  parser.addHelpOption();
  parser.addVersionOption();
  // These entries only describe the arguments in the help text; the parser does not enforce their
  // number.
  parser.addPositionalArgument(QStringLiteral("Name"), QCoreApplication::translate("main", "Product Name"), QString());
  parser.addPositionalArgument(QStringLiteral("Drone"), QCoreApplication::translate("main", "Drone Name"), QString());
  parser.addPositionalArgument(QStringLiteral("pos_file/kv"),
                               QCoreApplication::translate("main", "Input pos_file/kv for simple calc"), QString());
  // The value name "mode" is what makes the option take a value, as in "-m kv"; without the option
  // the value is "file".
  const QCommandLineOption modeOption(QStringList{QStringLiteral("m"), QStringLiteral("mode")},
                                      QCoreApplication::translate("main", "mode = file/kv; default is file"),
                                      QCoreApplication::translate("main", "mode"), QStringLiteral("file"));
  parser.addOption(modeOption);
  parser.process(app);

  const QStringList positionals = parser.positionalArguments();
  // `showHelp` ends the process, so the three reads below are always in range. Further arguments
  // are ignored.
  if (positionals.size() < 3) parser.showHelp(0);
  productName = positionals.at(0);
  droneName = positionals.at(1);
  posFileName = positionals.at(2);
  // Stored as typed: a value other than "file" or "kv" is not refused here.
  mode = parser.value(modeOption);
  qDebug() << "input mode is:" << mode;
}

QString Main::get_file_name(std::uint8_t camera, int group) { return image_file_name(posFileName, camera, group); }

}  // namespace posemill
