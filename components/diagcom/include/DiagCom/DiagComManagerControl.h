#pragma once

#include "DiagCom/IDiagComManager.h"

/// What IDiagComManager::Instance() returns. Null restores the standard manager. Returns the one
/// replaced.
IDiagComManager* SetDiagComManager(IDiagComManager* pManager);
