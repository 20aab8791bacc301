// posemill: per-lens positions and attitudes of a multi-lens survey camera from the drone's
// positions, as one CSV table on standard output.
#include <QCoreApplication>
#include <QDebug>
#include <cstdio>
#include <vector>

#include "posemill/command_line.h"
#include "posemill/config_mgr.h"
#include "posemill/input_struct.h"
#include "posemill/message_log.h"
#include "posemill/pos_cal.h"

using namespace posemill;

namespace {

// The offset table's rig for the product and drone of the command line; ends the run when the
// table has no usable row for them.
PosCal make_pose_model() {
  // The table is looked up beside the executable, not in the working directory. applicationDirPath
  // needs the QCoreApplication to exist, so this may only run after main has created it.
  const ConfigMgr config(QCoreApplication::applicationDirPath() + QStringLiteral("/config/offset.csv"));
  ConfigMgr::offset row;
  const std::int32_t found = config.GetOffset(Main::productName, Main::droneName, row);
  if (found == ConfigMgr::kNotFound) {
    // qFatal ends the process, so the code below can rely on row having been found.
    qFatal("Cannot find (%s, %s) in offset config!", qUtf8Printable(Main::productName), qUtf8Printable(Main::droneName));
  }
  if (found == ConfigMgr::kIncomplete) {
    qFatal("Incomplete row for (%s, %s) in offset config!", qUtf8Printable(Main::productName),
           qUtf8Printable(Main::droneName));
  }
  const std::optional<PosCal::Model> model = model_of_type(row.model);
  if (!model) qFatal("offset config TYPE error! read_type:%s", qUtf8Printable(row.model));
  return PosCal(*model, row.down2pos, row.front2down);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("posemill"));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.4.1"));
  // Installed before the command line is processed, so that messages from that step already pass
  // through outputMessage.
  qInstallMessageHandler(outputMessage);
  qInfo("========Start POSEMILL===========");

  Main::process_cml(app);
  const inputStruct input = getInputStruct();
  // Has to come before any use of items, which are only filled when error is empty. The text goes
  // in as an argument, so a percent sign in it is not taken for a format.
  if (!input.error.isEmpty()) qFatal("%s", qUtf8Printable(input.error));

  std::vector<PosCal::Pose> outputPose(input.image_count);
  qDebug("image_count:%d", static_cast<int>(input.image_count));

  // Given poses are passed on unchanged; the offset table is not opened and lens numbers are not
  // compared with a model.
  if (input.has_image_pos) {
    for (std::size_t i = 0; i < outputPose.size(); ++i) outputPose[i] = input.items[i].img_pose;
  } else {
    const PosCal calculator = make_pose_model();
    const bool servo_given = input.hasServo();
    for (std::size_t i = 0; i < outputPose.size(); ++i) {
      const inputStruct::item& it = input.items[i];
      // The cast wraps a negative number: -1, from a kv text without Camera, becomes 255 before
      // the conversion.
      const std::uint8_t id = PosCal::convertCamerId(static_cast<std::uint8_t>(it.Camera));
      if (!calculator.hasLens(id)) {
        qFatal("Camera %d of image %d is not a lens of model %d!", it.Camera, static_cast<int>(i + 1),
               static_cast<int>(calculator.model()));
      }
      // Without a servo value each image is computed with 45.
      outputPose[i] = calculator.getPose(id, it.pose, it.gimbal, servo_given ? it.servo : 45.0f);
    }
  }

  input.append(stdout, outputPose, input.has_image_pos);
  return 0;
}
