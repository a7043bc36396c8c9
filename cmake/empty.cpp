// placeholder for a folder whose first unit has not landed yet
