// The receiver's commands as the command window lists them, with their help texts.
#include "views/CommandWindow.h"

// Each help text is one string constant: adjacent literals joined at compile time, with CR LF
// between lines as SCommandHelp expects.
#define NL "\r\n"

// The array's size is fixed by kCommandHelpRows (41, one per row here). Adding a row without
// raising the constant fails to compile. Removing one leaves trailing rows whose command and help
// pointers are null. Rows appear in the order the command window lists them. Square brackets mark
// optional arguments. Each help text ends with an "EXAMPLE:" line giving a ready-to-send command.
// Sending the $J4STRING row goes through ApplyJ4SRule, so "$JOFF\r" goes out ahead of it.
const SCommandHelp theCommandHelpTable[kCommandHelpRows] = {
    {"$JBAUD,r[,OTHER]",
     "Set the baud rate of this port, or with OTHER of the other port" NL
     "r = 4800, 9600 or 19200." NL
     "EXAMPLE:  set the other port to 9600 baud   $JBAUD,9600,OTHER"},
    {"$JBIN,msg,r[,OTHER]",
     "Switch a binary message on or off on this port, or with OTHER on the other port" NL
     "r = 0 (off), 0.2, 1 or 5 Hz." NL
     "msg = 1: position, velocity and time (up to 5 Hz)" NL
     "msg = 2: DOPs, satellites used and the GPS-UTC offset (up to 5 Hz)" NL
     "msg = 80: SBAS data blocks (1 Hz)" NL
     "msg = 94: ionosphere and UTC parameters (on change)" NL
     "msg = 95: ephemeris of one satellite (on change; message 93 comes with it)" NL
     "msg = 96: code and carrier phase observations (1 Hz)" NL
     "msg = 97: processor statistics (1 Hz)" NL
     "msg = 98: almanac and ionosphere validity (on change)" NL
     "msg = 99: channel status of every channel (1 Hz)" NL
     "EXAMPLE:  channel status once a second   $JBIN,99,1"},
    {"$J4STRING[,r][,OTHER]",
     "Set a port to output GPGGA, GPVTG, GPGSA and GPZDA at 1 Hz with all other output off," NL
     "and save the setting permanently." NL
     "r = 4800 (default) or 9600 baud; OTHER sets the other port." NL
     "EXAMPLE:  four strings at 9600 baud   $J4STRING,9600"},
    {"$JASC,GPxxx,r[,OTHER]",
     "Switch one NMEA sentence on or off" NL
     "GPxxx = GPGGA, GPGLL, GPVTG, GPGSV, GPRMC, GPGSA, GPZDA, GPGST or GPRRE." NL
     "r = 0 (off) or the rate in Hz; GPGSV, GPGSA, GPZDA and GPRRE only at 1 Hz." NL
     "EXAMPLE:  GGA five times a second   $JASC,GPGGA,5"},
    {"$JASC,RTCM,r[,OTHER]",
     "Switch the RTCM output from the L-band (or SBAS) signal on or off" NL
     "r = 1 (on) or 0 (off)." NL
     "EXAMPLE:  RTCM on the other port   $JASC,RTCM,1,OTHER"},
    {"$JASC,BEAC,r[,OTHER]",
     "Switch the RTCM output from the beacon signal on or off" NL
     "r = 1 (on) or 0 (off)." NL
     "EXAMPLE:  beacon RTCM on   $JASC,BEAC,1"},
    {"$JASC,VIRTUAL,r[,OTHER]",
     "Switch the virtual RTCM output on or off: RTCM fed into the other port comes out of this one" NL
     "r = 1 (on) or 0 (off)." NL
     "EXAMPLE:  virtual RTCM on   $JASC,VIRTUAL,1"},
    {"$JASC,Dx,r[,OTHER]",
     "Switch a diagnostic message on or off" NL
     "x = 1; r = the rate in Hz, 0 (off)." NL
     "EXAMPLE:  diagnostic message 1 once a second   $JASC,D1,1"},
    {"$JASC,X,r[,OTHER]",
     "Switch the receiver's internal debug messages on or off" NL
     "r = 1 (on) or 0 (off)." NL
     "EXAMPLE:  debug messages on   $JASC,X,1"},
    {"$JAGE,age",
     "Set the age at which the differential correctors will time out" NL
     "age = time-out in seconds." NL
     "EXAMPLE:  set age to 30 seconds   $JAGE,30"},
    {"$JAIR,m",
     "Set air mode for high dynamics" NL
     "m = ON, OFF or AUTO. The receiver chooses by itself until the mode is set;" NL
     "afterwards it keeps the mode set, also after a save." NL
     "EXAMPLE:  air mode on   $JAIR,ON"},
    {"$JALT,c,v[,GEOID]",
     "Set altitude aiding" NL
     "c = NEVER, ALWAYS or SOMETIMES." NL
     "ALWAYS: v = the height in metres, above the ellipsoid or with GEOID above the geoid." NL
     "SOMETIMES: v = the PDOP above which the height is held." NL
     "EXAMPLE:  hold the height when PDOP exceeds 6   $JALT,SOMETIMES,6"},
    {"$JAPP[,app]",
     "Show the active application of a dual-application receiver," NL
     "or switch to the other one (the receiver reboots)" NL
     "app = the application to run, 1 or 2." NL
     "EXAMPLE:  show the applications   $JAPP"},
    {"$JCONN,p",
     "Make a virtual connection between ports" NL
     "p = C, AB, or X to disconnect." NL
     "EXAMPLE:  connect ports A and B   $JCONN,AB"},
    {"$JDCO,v",
     "Set the stored frequency offset of the reference oscillator" NL
     "v = offset in Hz." NL
     "EXAMPLE:  no offset   $JDCO,0"},
    {"$JDIFF,option",
     "Choose the source of differential corrections; without an argument the current one is shown" NL
     "option = THIS, OTHER, BEACON, LBAND, WAAS or NONE." NL
     "EXAMPLE:  corrections from SBAS   $JDIFF,WAAS"},
    {"$JFREQ,KHz,r",
     "Force the L-band frequency and symbol rate" NL
     "KHz = frequency in kHz (0 returns to the spot-beam tables); r = symbol rate." NL
     "EXAMPLE:  back to the spot-beam tables   $JFREQ,0"},
    {"$JGEO[,ALL]",
     "Show the current L-band or SBAS satellite: its frequency or PRN, longitude, elevation" NL
     "and azimuth; with ALL every satellite." NL
     "EXAMPLE:  all satellites   $JGEO,ALL"},
    {"$JI",
     "Show the receiver information. The reply gives, in order: unit number, fleet," NL
     "hardware version, date code, start date, expiration date, ARM software version" NL
     "and DSP software version." NL
     "EXAMPLE:  receiver information   $JI"},
    {"$JK,code",
     "Show the receiver's subscription, or change it when a subscription code is given" NL
     "code = the subscription code." NL
     "EXAMPLE:  show the subscription   $JK"},
    {"$JLBEAM",
     "Show the current spot beams" NL
     "EXAMPLE:  spot beams   $JLBEAM"},
    {"$JLXBEAM",
     "Show debug information of the spot-beam updates" NL
     "EXAMPLE:  spot-beam debug information   $JLXBEAM"},
    {"$JLIMIT,v",
     "Set the residual limit for the receiver's solid green lamp" NL
     "v = 1.0 to 50.0 metres (default 10.0)." NL
     "EXAMPLE:  limit of 5 metres   $JLIMIT,5.0"},
    {"$JMASK,e",
     "Set the elevation mask" NL
     "e = 0 to 60 degrees." NL
     "EXAMPLE:  mask of 10 degrees   $JMASK,10"},
    {"$JOFF[,OTHER]",
     "Switch all messages off on this port, or with OTHER on the other port" NL
     "EXAMPLE:  all messages off   $JOFF"},
    {"$JOMS",
     "Show the raw subscription information of the L-band correction service." NL
     "The reply gives the service, the subscription's start and end dates and its status." NL
     "EXAMPLE:  subscription information   $JOMS"},
    {"$JOMR",
     "Show the region information of the L-band correction service:" NL
     "latitude, longitude and radius of the region." NL
     "EXAMPLE:  region information   $JOMR"},
    {"$JPOS,Lat,Lon",
     "Give a start-up position" NL
     "Lat, Lon = degrees (west negative)." NL
     "EXAMPLE:  start at 51.0 N 114.0 W   $JPOS,51.0,-114.0"},
    {"$JRESET[,ALL]",
     "Reset the configuration to its defaults; with ALL also the almanacs and spot beams" NL
     "EXAMPLE:  reset everything   $JRESET,ALL"},
    {"$JSAVE",
     "Save the configuration" NL
     "EXAMPLE:  save   $JSAVE"},
    {"$JSHOW[,subset]",
     "Show the configuration; with a subset a one-line summary" NL
     "subset = CONF or GP." NL
     "EXAMPLE:  configuration summary   $JSHOW,CONF"},
    {"$JT",
     "Show the receiver type" NL
     "EXAMPLE:  receiver type   $JT"},
    {"$JWAASPRN[,sv1[,sv2]]",
     "Show or set the active SBAS PRNs" NL
     "sv1, sv2 = PRNs; without them the current ones are shown." NL
     "EXAMPLE:  use PRNs 135 and 138   $JWAASPRN,135,138"},
    {"$JFLASH,QUERRYCONNECT",
     "Show the status of a USB memory stick on the receiver" NL
     "EXAMPLE:  stick status   $JFLASH,QUERRYCONNECT"},
    {"$JFLASH,FILE,OPEN",
     "Start logging to the USB memory stick" NL
     "EXAMPLE:  start logging   $JFLASH,FILE,OPEN"},
    {"$JFLASH,FILE,CLOSE",
     "Stop logging to the USB memory stick" NL
     "EXAMPLE:  stop logging   $JFLASH,FILE,CLOSE"},
    {"$JFLASH,FREESPACE",
     "Show the free space of the USB memory stick" NL
     "EXAMPLE:  free space   $JFLASH,FREESPACE"},
    {"$JFLASH,DIR",
     "List the files in the root of the USB memory stick" NL
     "EXAMPLE:  list the files   $JFLASH,DIR"},
    {"$JFLASH,FILE,NAME",
     "Show the name of the open log file on the USB memory stick" NL
     "EXAMPLE:  log file name   $JFLASH,FILE,NAME"},
    {"$JFLASH,NOTIFY,CONNECT,1",
     "Report whenever a USB memory stick is inserted or removed" NL
     "EXAMPLE:  reports on   $JFLASH,NOTIFY,CONNECT,1"},
    {"$JFLASH,NOTIFY,CONNECT,0",
     "Stop the reports of USB memory sticks inserted or removed" NL
     "EXAMPLE:  reports off   $JFLASH,NOTIFY,CONNECT,0"},
};
