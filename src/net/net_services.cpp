/*
 * One process-wide CNetServices, empty until the program fills it.
 */
#include "net/net_services.h"

namespace corvane {

CNetServices& DefaultNetServices() {
  static CNetServices services;
  return services;
}

}  // namespace corvane
