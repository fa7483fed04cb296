// libkelvo.so: the exports come from the host layer library, linked whole.
