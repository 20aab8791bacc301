/*
 * Binds the import's services to the workbook writer and the local flight listing.
 */
#include "handler/copy_file/copy_run.h"
#include "handler/file/local_flight_listing.h"
#include "handler/xlsx/block_import_workbook.h"

namespace norva::handler::copy_file {

CopyServices default_copy_services() {
  CopyServices services;
  services.write_block_import_workbook = xlsx::write_block_import_workbook;
  services.refresh_copied_flights = [](const runtime::AppHandle& app, const std::vector<std::string>& ids) {
    // The callback holds its own copy of app, so it does not depend on the caller's reference when
    // the listing hands over the flights.
    file::list_local_flights(app, ids, [app](std::vector<FlightInfo> flights) {
      if (app.events) app.events->emit("addLocalFlightByJson", codec::to_compact(flights));
    });
  };
  return services;
}

}  // namespace norva::handler::copy_file
