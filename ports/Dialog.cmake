# The Open Receiver dialog (Qt).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(ports_dialog STATIC OpenReceiverDlg.cpp)
set_target_properties(ports_dialog PROPERTIES AUTOMOC OFF)
target_link_libraries(ports_dialog PUBLIC ports_enum Qt6::Widgets PRIVATE pelmora_warnings)
