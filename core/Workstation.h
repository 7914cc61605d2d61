#pragma once
// Fills LocalPcName and LocalIpAddress from this machine, so activity-log rows and
// the usage history say which workstation they come from.

void InitWorkstationIdentity();
