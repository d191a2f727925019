#pragma once

// The device, ad, analytics and promotion services, created by start-up in
// that order.
#include "services/ad_manager.h"
#include "services/promotion/vorn_ad_manager.h"
#include "services/sdk_manager.h"
#include "services/um_manager.h"
